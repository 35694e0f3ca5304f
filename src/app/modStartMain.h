#pragma once

// Where the program starts: the utility object, the single-instance rule and the Navigator.
namespace modStartMain {

// Runs the whole program (the application object must exist) and answers its exit code.
int Main();

}  // namespace modStartMain
