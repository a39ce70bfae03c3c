// Error messages shared by more than one function family. Every message the
// library sets is a static text beginning "[VYX] ", passed with length -1.
#pragma once

// Set by Left, Mid and Right and by the string-similarity functions alike.
inline constexpr char kFailedToGetTextMessage[] = "[VYX] Failed to get text for LeftVYX.";
