// The About box at the desktop's scale factor, QT_SCALE_FACTOR (1 when
// unset); CTest runs these tests at every factor from 1 to 3 in steps of
// 0.25. Each frame of the box is whole at every factor, and at 1, 1.5
// and 2 the box is, pixel for pixel, its golden picture in golden/.
//
// After a change meant to alter the box, write the pictures anew and look
// at each before committing it:
//   for s in 1 1.5 2; do
//     UPDATE_GOLDEN=1 QT_SCALE_FACTOR=$s build/bin/about_box_tests
//   done
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <string>

#include "windows/classlib/dialog.h"
#include "windows/classlib/qt_widgets.h"
#include "windows/resources/dialogs.h"

namespace tellora::classlib {
namespace {

class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    about_.Create();
    about_.Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about_.Widget()));
    picture_ = about_.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Scale() is the scale factor as the name of a golden picture gives it.
  static std::string Scale() {
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    return factor.isEmpty() ? "1" : factor.toStdString();
  }

  // RunOfColour() tells whether the device pixels from `from`, `length`
  // steps of `step`, are all of the colour.
  bool RunOfColour(QPoint from, QPoint step, int length, QColor colour) const {
    for (int i = 0; i < length; ++i) {
      const QPoint at = from + i * step;
      if (!picture_.valid(at) || picture_.pixelColor(at) != colour) return false;
    }
    return true;
  }

  // EdgeIsWhole() tells whether some line of device pixels within a pixel
  // of where an edge of the frame is drawn runs its whole length (its
  // corners aside) in the frame's colour. The edge is the band one
  // pixel wide that starts at `outer` on the axis across it and goes
  // towards `inward`; `from` and `to` bound it along the other axis.
  bool EdgeIsWhole(bool horizontal, qreal outer, int inward, qreal from, qreal to,
                   QColor colour) const {
    const qreal ratio = picture_.devicePixelRatio();
    const int first = static_cast<int>(std::ceil(from + ratio));
    const int length = static_cast<int>(std::floor(to - ratio)) - first;
    const qreal band = inward > 0 ? outer : outer - ratio;
    for (int across = static_cast<int>(std::floor(band - 1));
         across <= static_cast<int>(std::ceil(band + ratio + 1)); ++across) {
      const QPoint start = horizontal ? QPoint(first, across) : QPoint(across, first);
      if (RunOfColour(start, horizontal ? QPoint(1, 0) : QPoint(0, 1), length, colour)) return true;
    }
    return false;
  }

  TDialog about_{nullptr, resources::AboutDialog};
  QImage picture_;
};

TEST_F(AboutBoxTest, EveryFrameHasAllFourEdges) {
  const QList<FrameRectWidget*> frames = about_.Widget()->findChildren<FrameRectWidget*>();
  std::size_t frame = 0;
  for (const ControlTemplate& control : resources::AboutDialog.Controls) {
    if (control.Kind != ControlKind::Frame) continue;
    ASSERT_LT(frame, static_cast<std::size_t>(frames.size()));
    const QColor colour((control.Style & SS_TYPEMASK) == SS_WHITEFRAME ? Qt::white : Qt::gray);
    const qreal ratio = picture_.devicePixelRatio();
    const QRectF device(QPointF(frames[frame]->pos()) * ratio,
                        QSizeF(frames[frame]->size()) * ratio);
    SCOPED_TRACE("frame " + std::to_string(frame) + " at scale " + Scale());
    EXPECT_TRUE(EdgeIsWhole(true, device.top(), 1, device.left(), device.right(), colour)) << "top";
    EXPECT_TRUE(EdgeIsWhole(true, device.bottom(), -1, device.left(), device.right(), colour))
        << "bottom";
    EXPECT_TRUE(EdgeIsWhole(false, device.left(), 1, device.top(), device.bottom(), colour))
        << "left";
    EXPECT_TRUE(EdgeIsWhole(false, device.right(), -1, device.top(), device.bottom(), colour))
        << "right";
    ++frame;
  }
  EXPECT_EQ(frame, 2u);
}

TEST_F(AboutBoxTest, LooksAsItsGoldenPicture) {
  const std::string name = "about-box-" + Scale() + ".png";
  const std::filesystem::path golden = std::filesystem::path(TELLORA_GOLDEN_DIR) / name;
  if (!qEnvironmentVariableIsEmpty("UPDATE_GOLDEN")) {
    ASSERT_TRUE(picture_.save(QString::fromStdString(golden.string()), "PNG", 0));
  }
  const QImage expected =
      QImage(QString::fromStdString(golden.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << golden << " is missing";
  const std::filesystem::path seen = std::filesystem::path(TELLORA_TEST_OUTPUT_DIR) / name;
  std::filesystem::create_directories(seen.parent_path());
  picture_.save(QString::fromStdString(seen.string()));
  ASSERT_EQ(picture_.size(), expected.size()) << "see " << seen;
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      differing += picture_.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0) << "pixels differ from " << golden << "; see " << seen;
}

}  // namespace
}  // namespace tellora::classlib
