#pragma once
// MIDI input: lists and opens an input port and hands every message it receives to the registered
// listeners, on a delivery thread of its own, one message at a time in arrival order. The port's bytes
// are read as a MIDI byte stream (midiByteStream.h), so listeners get whole messages only. The client
// is RtMidi's with the ALSA sequencer, and our own under JACK (jackMidiIn.h), which hands on each
// event's bytes as they came.
//
// The client receives on its own thread, which under JACK is the server's process thread, where a
// listener that locks or allocates would hold up the whole audio graph. So that thread only queues the
// bytes (MidiMessageQueue: no lock, no allocation) and wakes the delivery thread with a semaphore.

#include <semaphore.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midiByteStream.h"
#include "midiMessageQueue.h"
#include "midiPort.h"
#include "ofxMidiMessage.h"

class ofxMidiListener {
 public:
  virtual ~ofxMidiListener() = default;
  // On the input's delivery thread. It must not add or remove listeners of the same input.
  virtual void newMidiMessage(ofxMidiMessage& message) = 0;
};

class ofxMidiIn {
 public:
  // Under JACK the client name is the JACK client's; with the ALSA sequencer, the sequencer client's.
  explicit ofxMidiIn(const std::string& clientName = "ofxMidiIn Client");
  ~ofxMidiIn();
  ofxMidiIn(const ofxMidiIn&) = delete;
  ofxMidiIn& operator=(const ofxMidiIn&) = delete;
  // The client is made when first needed; this starts making it now, beside the caller's work.
  void makeClientAhead() { port_.startMaking(); }

  unsigned int getNumInPorts();
  std::string getInPortName(unsigned int portNumber);  // empty when there is no such port
  std::vector<std::string> getInPortList();
  void listInPorts();  // to the log

  // Each closes the open port first. A failure is logged and returns false, with no port open.
  bool openPort(unsigned int portNumber = 0);
  // The port of exactly that name, else the one that differs only in ALSA's client:port numbers.
  bool openPort(const std::string& portName);
  void closePort();
  // After the JACK server has gone: see MidiPort::leaveJackServer. Open the port again afterwards.
  bool leaveJackServer() { return port_.leaveJackServer(); }
  bool isOpen() const;

  // Which message kinds (system exclusive, timing, active sensing) never reach the listeners.
  void ignoreTypes(bool midiSysex = true, bool midiTiming = true, bool midiSense = true);

  void addListener(ofxMidiListener* listener);
  // Once it returns the listener is not called any more (a call in progress has ended).
  void removeListener(ofxMidiListener* listener);

 private:
  // What the client's receiving thread touches. The client holds it too (its maker keeps a share), so a
  // client still being made or closed on the port's thread after this object has gone (see MidiPort)
  // queues into memory that is still there.
  struct Inbox {
    Inbox() { sem_init(&wake, 0, 0); }
    ~Inbox() { sem_destroy(&wake); }
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;
    // Receiving thread to delivery thread: the queue, the drop count and the semaphore.
    MidiMessageQueue queue;
    std::atomic<unsigned int> dropped{0};
    // Advanced by any thread that breaks the port's bytes (a port opened or closed, messages dropped);
    // the delivery thread reads its stream afresh after one.
    std::atomic<unsigned int> streamBreaks{0};
    sem_t wake;
    // Main thread, read by the client's thread when it makes a client and by the delivery thread.
    std::atomic<bool> ignoreSysex{true}, ignoreTiming{true}, ignoreSense{true};
  };
  // The receiving thread: RtMidi's, or JACK's process thread.
  static void onReceived(double timeStamp, std::vector<unsigned char>* message, void* inbox);
  static void queueBytes(const unsigned char* bytes, size_t size, void* inbox);
  void deliverMessages();

  const std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  // Delivery thread only.
  MidiByteStream stream_;
  std::atomic<bool> stopping_{false};
  // Main thread and delivery thread: the delivery thread holds the lock while it calls the listeners.
  std::mutex listenersMutex_;
  std::vector<ofxMidiListener*> listeners_;
  std::thread delivery_;
  // Main thread only.
  MidiPort port_;
};
