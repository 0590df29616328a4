#pragma once
// Nodes made in the PipeWire daemon of tests/support/pipewire-session, for tests run there with pw-jack.

// Two nodes that JACK clients see under one name, "twin" (their descriptions agree, their node names
// do not), of 2 and then 3 channels each way, with the node "apart" between them in the server's port
// order: as a desktop shows a card's sink and source, or two interfaces of one model. They stay until
// the session ends. False when pw-cli could not make one.
bool makeTwinPipeWireNodes();
