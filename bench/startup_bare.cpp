// The peer of the start-up benchmark: a bare QMainWindow, linked with Qt Widgets only.
#include <QApplication>
#include <QMainWindow>

#include "first_frame.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.resize(1280, 800);
    new cx::bench::FirstFrame(&w);
    w.show();
    return app.exec();
}
