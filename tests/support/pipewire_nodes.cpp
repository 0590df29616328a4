/*
 * Creates three null-sink duplex nodes through pw-cli, one per row, in the order listed and
 * stopping at the first failure. object.linger=true keeps each node alive after its pw-cli process
 * exits, so nodes already made stay even when a later one fails.
 */
#include "pipewire_nodes.h"

#include <string>

#include "child_process.h"

bool makeTwinPipeWireNodes() {
  struct Node {
    const char* name;
    const char* description;
    const char* properties;
  };
  // pipewire-jack orders ports by the nodes' session priority before their age.
  const Node nodes[] = {
      {"twin-a", "twin", "priority.session=3000 audio.position=[FL FR]"},
      {"apart", "apart", "priority.session=2000 audio.position=[FL FR]"},
      {"twin-b", "twin", "priority.session=1000 audio.position=[FL FR FC]"},
  };
  for (const Node& node : nodes) {
    int status = -1;
    // Each node's properties are spliced into one brace-enclosed dictionary string, so the
    // factory, media class and linger settings are shared and only name, description and the row's
    // own properties differ.
    runForOutput({"pw-cli", "create-node", "adapter",
                  std::string("{ factory.name=support.null-audio-sink media.class=Audio/Duplex object.linger=true ") +
                      "node.name=" + node.name + " node.description=" + node.description + " " + node.properties +
                      " }"},
                 status);
    if (status != 0) return false;
  }
  return true;
}
