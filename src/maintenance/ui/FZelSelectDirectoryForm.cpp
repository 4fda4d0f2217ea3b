#include "maintenance/ui/FZelSelectDirectoryForm.h"
