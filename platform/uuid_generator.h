// The platform's UUID generator, asked for 16 fresh bytes per call.
#pragma once

// Fills uuid with a new random UUID, its 16 bytes in storage order, and
// returns 0; any other status is a failure, after which uuid is not to be
// read. Stands in for UuidCreate. The shipped library uses libuuid (version
// 4, RFC 4122 byte order); a test build links a generator of its own.
int UuidCreate(unsigned char uuid[16]);
