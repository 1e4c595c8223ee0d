#pragma once
#include <cstdint>
#include <string>
#include <vector>

class LineRecorder;

// The floor for reply latency: the same simulated line, read bare. Sets the
// terminal end to `baud` (the module's rate: it answers at no other), writes the
// request `count` times there and reads each whole reply with poll and read;
// each sample is the time from the line writing the reply's last byte to the
// read that completes it, in ms. Empty when the device will not open or takes
// no such rate.
std::vector<double> MeasurePtyFloor(const std::string& device, int baud, LineRecorder& recorder,
                                    const std::vector<uint8_t>& request, size_t replyBytes,
                                    int count);
