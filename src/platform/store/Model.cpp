#include "platform/store/Model.h"

namespace store
{
Model::~Model() = default;
} // namespace store
