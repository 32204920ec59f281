/*
 * Hands the whole run to appMain and returns its exit code.
 */
#include "app/startup/AppMain.h"

int main(int argc, char** argv)
{
    return appMain(argc, argv);
}
