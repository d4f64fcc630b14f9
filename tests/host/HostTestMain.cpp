/*
 * Calls createWindowManagerAtoms first, then returns the test run's result as the exit code.
 */
#include "tests/common/JuceTestRun.h"
#include "tests/common/WindowManagerAtoms.h"

int main (int argc, char** argv)
{
    createWindowManagerAtoms();
    return runJuceTests (argc, argv);
}
