#include "JuceTestRun.h"
#include "WindowManagerAtoms.h"

int main (int argc, char** argv)
{
    createWindowManagerAtoms();
    return runJuceTests (argc, argv);
}
