// Opening a web address in the program registered for web pages.
#pragma once

#include <string>
#include <vector>

// The open command of the file type that the class ".htm" names, split into
// its argument vector, with the address put in place of the first "%1"
// (inside its element, the rest of the element kept around it) or, without
// one, added as one more element. Empty when the registry has no class,
// type or command.
std::vector<std::string> WebPageCommand(const std::string& address);

// Starts that vector, never through a shell, so the address is one argument
// whatever it holds. False when the registry gives no command or the program
// does not start; nothing is shown either way.
bool OpenWebPage(const char* address);
