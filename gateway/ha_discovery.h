#pragma once
#include <string>
#include <vector>

#include "gateway/mqtt_mapping.h"

// Home Assistant's MQTT discovery: one retained config a point, under
// homeassistant/<component>/<node>/<object>/config, the node a module of the line
// ("korvex88_LINE_ADDR") and the object its point ("di1", "do3", "v12", "timer1",
// "counter1", "mode"). Home Assistant makes of them a device per module, with its
// identity and serial, and its entities: binary_sensor per input, switch per output
// and V bit, sensor per timer and counter value, select for run or debug. The unique
// ids are the node's and the object's names, the same at every start.

// The node of a module: the line's name kept to the letters, digits, '_' and '-' a
// node id may have (with a short check of the name when any had to go).
std::string DiscoveryNode(const GatewayConfig& config, int address);

// Every config of one module.
std::vector<MqttMessage> DiscoveryMessages(const GatewayConfig& config, const ModuleStatus& status);

// The empty retained configs that remove, of the topics found on the broker under
// homeassistant/+/+/+/config, those of this line's modules that are no longer in
// the configuration.
std::vector<MqttMessage> DiscoveryRemovals(const GatewayConfig& config, const std::vector<std::string>& retainedTopics);

// The filter to subscribe to, to learn the retained configs of `DiscoveryRemovals`.
std::string DiscoveryFilter();
