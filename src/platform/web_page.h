// The page the browser build runs on: its canvas stands in for the show window, its
// animation frames for the main loop, and it hears about the show's end. The page's own
// script draws the setup choices and calls the player's exported entry points.
#pragma once

namespace platform {

// The show canvas as the window handle the device takes (its CSS selector).
void* showCanvas();
// Sets the canvas's drawing size (the page scales it to fit the screen).
void sizeShowCanvas(int width, int height);

// Calls frame() on each of the page's animation frames until stopFrameLoop.
void runFrameLoop(void (*frame)());
void stopFrameLoop();

// Calls onKey() for every key pressed on the page.
void watchKeys(void (*onKey)());

// Tells the page's script that the show is over (Module.onShowEnd, when it has one).
void announceShowEnd();

}  // namespace platform
