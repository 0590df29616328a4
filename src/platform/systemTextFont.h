#pragma once
// Where the program finds its text font on this system.

#include <string>

// The file of Liberation Sans (the metric twin of Arial, from fonts-liberation) as fontconfig reports
// it, or /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf when fontconfig cannot say.
std::string systemTextFontPath();
