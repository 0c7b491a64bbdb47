#pragma once
// Turns a scripted answer into the server's response: the wait, the status,
// the headers and a body sent whole or trickled, or a dropped connection.

#include <string>

#include <httplib.h>

#include "scenario.hpp"

namespace fake_service {

/// The text with every "{PORT}" replaced by the server's port.
std::string with_port(std::string text, int port);

/// Plays `answer` to the request: waits its delay, then drops the connection or
/// fills `res`. Runs on the connection's own thread, so waiting blocks only it.
void play_answer(const Answer& answer, int port, const httplib::Request& req, httplib::Response& res);

}  // namespace fake_service
