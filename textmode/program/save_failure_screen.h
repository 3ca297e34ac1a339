#pragma once

#include <functional>
#include <string>

#include "core/directory_file.h"
#include "textmode/screen/text_screen.h"

namespace tellora::textmode {

// What the person chose on the save failure screen: to try the save again,
// or to end without it, with the text the screen was left showing.
struct FailureChoice {
  bool Retry = false;
  std::string FailureText;
};

// OfferRetry() shows a failed save and what went wrong, and reads R (or
// Alt-X) to try again or Q to end without saving, which asks first. Ending
// keeps the directory in a rescue file through `rescue`; when that fails
// too, the screen says so and the choice is offered again. With no
// keyboard left, it ends at once (rescued).
FailureChoice OfferRetry(TextScreen& screen, const SaveResult& saved,
                         const std::function<RescueResult()>& rescue);

}  // namespace tellora::textmode
