#pragma once
// The four commands of pinova-reg. Each prints its result on standard output, its failure on
// standard error, and returns the exit status.
#include <optional>
#include <string>

#include "Arguments.h"

namespace pinovareg {

enum ExitStatus { Success = 0, NotFound = 1, BadInput = 2, StoreFailure = 3 };

// Prints "pinova-reg: <message>" on standard error.
void complain(const std::string& message);

int query(const KeyName& key, const std::optional<std::string>& valueName);
int set(const KeyName& key, const std::string& valueName, const platform::RegValue& value);
int remove(const KeyName& key, const std::optional<std::string>& valueName);
// Without a key: both hives.
int exportText(const std::optional<KeyName>& key);

}  // namespace pinovareg
