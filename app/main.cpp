/*
 * Runs the application on the interface that makes its window and delegate.
 */
#include "app/MainInterface.h"
#include "platform/Application.h"

int main(int argc, char** argv) { return platform::NSApplicationMain(argc, argv, app::mainInterface()); }
