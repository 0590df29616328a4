/*
 * Holds the one set of window events in a static built on its first call.
 */
#include "ofEvents.h"

ofCoreEvents& ofEvents() {
  static ofCoreEvents events;
  return events;
}
