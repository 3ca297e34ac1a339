#include "app/tellora_app.h"

// TLRGUI: the directory file lives beside the program.
int main(int, char**) {
  int result = 0;
  {
    tellora::TelloraApp application(tellora::TelloraApp::ExecutableFolder());
    result = application.Run();
  }
  return result;
}
