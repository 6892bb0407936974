// The yardstick for both programs' start: a bare Qt Widgets window of the same size, shown
// and painted once. With TOOLS_EXIT_AFTER_FIRST_PAINT set it ends right after that paint,
// as the programs do.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

class BareWindow : public QWidget {
protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_ && std::getenv("TOOLS_EXIT_AFTER_FIRST_PAINT")) {
            painted_ = true;
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return QWidget::event(event);
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
