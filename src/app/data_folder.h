#pragma once

// Makes the program's data folder ($PUBLIC/Documents/Dorvane) the root of relative data paths.
void useDataFolder();
