/*
 * Turns on openFrameworks data paths and roots them at cutgraphDataFolder().
 */
#include "data_folder.h"

#include "ofDataPath.h"

void useDataFolder() {
  ofEnableDataPath();
  ofSetDataPathRoot(cutgraphDataFolder());
}
