/*
 * A zero-delay timer runs AStep on the active modal widget once the opening call yields to the
 * event loop, failing if none is open.
 */
#include "view/DialogsTestSupport.h"

#include <QApplication>
#include <QTimer>

namespace tk_test {

void TDialogsFixture::WhenModal(std::function<void(QWidget&)> AStep) {
  QTimer::singleShot(0, [AStep = std::move(AStep)] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_TRUE(modal);
    AStep(*modal);
  });
}

}  // namespace tk_test
