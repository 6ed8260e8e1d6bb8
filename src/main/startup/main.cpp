// tovik-typing: the desktop shell of the Tovik typing tutor.
#include "src/main/startup/shell_main.h"

int main(int argc, char** argv) { tovik::app::shell_main(argc, argv); }
