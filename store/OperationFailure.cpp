/*
 * Shows the box of an operation whose failure carries no message of its own.
 */
#include "store/OperationFailure.h"

#include "platform/MessageBox.h"

namespace pixtora {

void ShowOperationFailure(const std::string& operation) {
    ShowMessage(operation + "() Exception occurred", "Error");
}

}  // namespace pixtora
