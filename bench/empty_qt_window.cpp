// The floor of a first window: an empty Qt window of kestrum_ri's size, nothing else. Started
// by daily_first_window_bench beside kestrum_ri.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1180, 780);
    window.show();
    return QApplication::exec();
}
