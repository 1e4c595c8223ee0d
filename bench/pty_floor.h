#pragma once
#include <cstdint>
#include <string>
#include <vector>

class LineRecorder;

// The floor for reply latency: the same simulated line, read bare. Writes the
// request `count` times on the terminal end and reads each whole reply with
// poll and read; each sample is the time from the line writing the reply's last
// byte to the read that completes it, in ms. Empty when the device will not open.
std::vector<double> MeasurePtyFloor(const std::string& device, LineRecorder& recorder,
                                    const std::vector<uint8_t>& request, size_t replyBytes,
                                    int count);
