#pragma once
// Modal windows in window tests: the scripted prompter calls the callback the test registered
// with onDialog for the window's name (objectName); a window without one fails the test and is
// rejected. The window tests' main installs it (ScriptedPrompter::setWindowRunner).

#include "tests/support/scripted_prompter.h"

int EjecutarVentanaGuionizada(ScriptedPrompter& prompter, QDialog& dialog);
