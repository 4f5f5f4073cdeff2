// The runner's scripts: the keys, clicks, waits and recordings of a headless run, as tbrun
// and the tests write them.
#pragma once
#include <string>
#include <string_view>

#include "platform/headless_host.h"

namespace tb {

// Loads a runner script: typed characters and {Enter} {Esc} {Up} {Down} {Left} {Right}
// {Backspace} {Home} {End} {Ins} {Del} {Tab} {PgUp} {PgDn} {F1} ... {F10} {Ctrl X}
// {Ctrl Left} {Ctrl Right} {Ctrl Up} {Ctrl Down}, the mouse's
// {click X Y} {rclick X Y} {mclick X Y} (left, right, middle), {dclick X Y} (a double click),
// {press B X Y} {release B X Y} (B left, right or middle), {move X Y} (with the buttons held),
// {drag X1 Y1 X2 Y2}, {wheel N} or {wheel N X Y} (the pointer at X Y), {close}, {gap S}, {wait S},
// {shot FILE}, {frame FILE}, {text FILE}, {sound FILE} (the tones begun so far),
// {frames FILE} (the pictures held so far). Output files are relative to outputDir.
// Throws std::runtime_error on a malformed script. Ends the run (endAt) after the last item.
void loadScript(HeadlessHost& host, std::string_view script, const std::string& outputDir);

}  // namespace tb
