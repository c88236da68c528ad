// Starts Pixtora. The command line is not read.

#include <QApplication>

#include "ui/Program.h"

int main(int, char** argv) {
    // Qt sees the program's name alone, so no argument changes what it does either.
    int argumentCount = 1;
    QApplication application(argumentCount, argv);
    return pixtora::RunPixtora();
}
