// A program's life in its page: started by the player's first click or key (browsers start
// sound only then), run on the web host in the browser's folder, and offered again when it ends.
#pragma once
#include <functional>
#include <string>

#include "platform/platform.h"

namespace tb {

struct PageProgram {
  std::function<int(Platform&)> run;
  // Done before every start (the game makes its default files here when they are missing).
  std::function<void()> beforeStart;
  // Ctrl+R and F5 reload the page, as in any other (the game's page: the game takes neither).
  bool browserReloads = false;
};

// Runs the program again and again as the page asks; never returns.
[[noreturn]] void runPage(const PageProgram& program);

// Ends the running program at once and starts it afresh (the page's reset and uploads).
void restartPageProgram();

// Has the running program keep what the player would lose as the page goes away; what to tell.
std::string keepOnPageHidden();

// Checks that the file name in the current folder reads whole as fields (a letter each: n a
// number, t a text); "" when it does, else what is wrong.
std::string checkFields(const std::string& name, const std::string& fields);

}  // namespace tb
