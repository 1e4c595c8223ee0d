#include "protocol/reply_decoder.h"

void DecodeReply(Tool& t) { (void)t; }
