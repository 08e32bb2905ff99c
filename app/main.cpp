#include "platform/Application.h"

int main(int argc, char** argv)
{
    return platform::NSApplicationMain(argc, argv, [](platform::Application&) { });
}
