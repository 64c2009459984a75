// A digest for naming things after their contents: the SHA-256 of the bytes, in hex.
#pragma once

#include <string>

std::string Sha256Hex(const std::string& bytes);
