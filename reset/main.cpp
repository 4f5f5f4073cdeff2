// tbclear: resets TBLAST.HIS and TBLAST.DAT in the current folder.
#include "platform/terminal_host.h"
#include "reset/tbclear.h"

int main() {
  tb::TerminalHost host;
  tb::Platform platform(host);
  return tb::runTbclear(platform);
}
