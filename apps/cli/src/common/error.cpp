/*
 * Wraps an error: the cause's own message comes first, then that cause's causes, so the chain
 * stays nearest-first.
 */
#include "common/error.hpp"

namespace corvalite {

Error::Error(std::string message, const Error& cause) : message_(std::move(message)) {
    causes_.reserve(cause.causes_.size() + 1);
    causes_.push_back(cause.message_);
    causes_.insert(causes_.end(), cause.causes_.begin(), cause.causes_.end());
}

}  // namespace corvalite
