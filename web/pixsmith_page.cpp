// The editor's page (pixsmith.html): pixsmith in the same browser folder as the game.
#include "editor/pixsmith.h"
#include "web/page.h"

int main() { tb::runPage({tb::runPixsmith, nullptr}); }
