#include "maintenance/ui/FBackupZipForm.h"
