#include "tests/common/JuceTestRun.h"
#include "tests/common/WindowManagerAtoms.h"

int main (int argc, char** argv)
{
    // The editor tests open real windows.
    createWindowManagerAtoms();
    return runJuceTests (argc, argv);
}
