// tovik-typing: the desktop shell of the Tovik typing tutor. The executable
// is the front; its modules are named after TOVIK_PROGRAM_NAME, beside it.
#include "src/main/startup/shell_main.h"

int main(int argc, char** argv) { tovik::app::shell_main(argc, argv, TOVIK_PROGRAM_NAME); }
