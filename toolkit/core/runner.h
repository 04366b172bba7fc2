// The runner: the toolkit's one-time initialisation, starting an application, running the loop,
// the at-exit handler, and the queries that reach the current window.
#pragma once

#include <cstdint>
#include <memory>

#include "core/base_app.h"
#include "core/base_window.h"

// The first window creation calls this; it does its work once per process: registers the
// at-exit handler, resets the clock, seeds the random numbers, remembers the working directory.
void ofInit();
bool ofIsInitialized();
// Runs at process exit (registered by ofInit); does nothing unless ofInit ran.
void ofExitHandler();

// A toolkit thread (a camera's capture thread) must end before the process tears down the
// libraries it uses. Its owner registers, once, a function that stops such threads; ofRunMainLoop
// calls every registered function when the loop returns, before main does.
void ofAddThreadStop(void (*stop)());

void ofRunApp(const std::shared_ptr<ofAppBaseWindow>& window, std::shared_ptr<ofBaseApp>&& app);
int ofRunMainLoop();

std::shared_ptr<ofAppBaseWindow> ofGetCurrentWindow();
int ofGetWidth();   // the current window's width, 0 without a window
int ofGetHeight();  // the current window's height, 0 without a window

void ofSetFrameRate(int fps);  // on the current window's events; re-arms its frame timer
float ofGetTargetFrameRate();
std::uint64_t ofGetFrameNum();
