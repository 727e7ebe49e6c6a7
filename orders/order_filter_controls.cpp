/*
 * Each getter reads its control when called, so a list sees the controls as they stand at opening;
 * all five pointers must be set before the first call.
 */
#include "orders/order_filter_controls.h"

#include "framework/num_edit.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/lookup_combo.h"
#include "platform/ui/radio_group.h"

core::Variant OrderFilterControls::companyKey() const {
    return company->keyValue();
}

double OrderFilterControls::clientCode() const {
    return client->value();
}

core::DateTime OrderFilterControls::firstDay() const {
    return first->value();
}

core::DateTime OrderFilterControls::lastDay() const {
    return last->value();
}

std::string OrderFilterControls::periodKind() const {
    return kind->value().toStdString();
}
