#pragma once

#include <QString>

// How a stored preference's text reads, for every subsystem that reads the user's preferences.
namespace PreferenceText {

// A text that reads as a number, rounded half to even to a whole number; false otherwise.
bool ReadWholeNumber(const QString& text, double& whole);

// A text read as a Boolean: "True" or "False" in any case, or a number (0 is false). Anything
// else raises a type mismatch.
bool TextToBoolean(const QString& text);

}  // namespace PreferenceText
