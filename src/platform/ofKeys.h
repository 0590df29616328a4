#pragma once
// Key and mouse-button codes as the key and mouse events deliver them. A printable key arrives as the
// character it types ('a', 'A', '+'); these are the others the program uses.

enum {
  OF_KEY_BACKSPACE = 8,
  OF_KEY_TAB = 9,
  OF_KEY_RETURN = 13,
  OF_KEY_ESC = 27,
  OF_KEY_DEL = 127,
  OF_KEY_DOWN = 0xE00F,
};

enum {
  OF_MOUSE_BUTTON_LEFT = 0,
  OF_MOUSE_BUTTON_MIDDLE = 1,
  OF_MOUSE_BUTTON_RIGHT = 2,
};
