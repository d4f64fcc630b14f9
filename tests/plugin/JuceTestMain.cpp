#include "JuceTestRun.h"

int main (int argc, char** argv)
{
    return runJuceTests (argc, argv);
}
