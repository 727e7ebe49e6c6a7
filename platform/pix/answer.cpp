#include "platform/pix/answer.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/errors.h"
#include "platform/pix/charges.h"

namespace pix {

using nlohmann::json;

namespace {

// What the message shows of a value that was refused; a structure by its kind alone, since
// writing out a deep one would take as long as the answer is large.
std::string excerpt(const json& value) {
    if (value.is_structured()) {
        return value.is_array() ? "uma lista" : "um objeto";
    }
    constexpr size_t kShown = 40;
    const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
}

}  // namespace

json parseAnswer(const std::string& body) {
    json parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object()) {
        throw InvalidAnswer("Resposta inválida do PSP: o corpo não é um objeto JSON");
    }
    return parsed;
}

AnswerObject::AnswerObject(const json& object, std::string path)
    : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) {
        throw InvalidAnswer(
            "Resposta inválida do PSP: " + (path_.empty() ? std::string("o corpo") : path_) +
            " deveria ser um objeto (recebido: " + excerpt(object_) + ")");
    }
}

const json* AnswerObject::find(const char* name) const {
    const auto found = object_.find(name);
    return found == object_.end() ? nullptr : &*found;
}

std::string AnswerObject::pathOf(const char* name) const {
    return path_.empty() ? name : path_ + "." + name;
}

void AnswerObject::refuse(const char* name, const std::string& expected) const {
    throw InvalidAnswer("Resposta inválida do PSP: " + pathOf(name) + " deveria ser " + expected +
                        " (recebido: " + excerpt(*find(name)) + ")");
}

std::string AnswerObject::text(const char* name) const {
    const json* value = find(name);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        refuse(name, "um texto");
    }
    return value->get<std::string>();
}

std::int64_t AnswerObject::integer(const char* name, std::int64_t min, std::int64_t max) const {
    const json* value = find(name);
    if (value == nullptr) {
        return 0;
    }
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (max >= 0 && number <= static_cast<std::uint64_t>(max)) {
            return static_cast<std::int64_t>(number);
        }
    } else if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        if (number >= min && number <= max) {
            return number;
        }
    }
    refuse(name, "um inteiro de " + std::to_string(min) + " a " + std::to_string(max));
}

std::int32_t AnswerObject::int32(const char* name) const {
    return static_cast<std::int32_t>(integer(name, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()));
}

Amount AnswerObject::amount(const char* name) const {
    const json* value = find(name);
    if (value == nullptr) {
        return 0;
    }
    try {
        if (value->is_string()) {
            return parseAmountText(value->get<std::string>());
        }
        if (value->is_number()) {
            return amountFromDouble(value->get<double>());
        }
    } catch (const core::ConversionError&) {
    }
    refuse(name, "um valor em reais");
}

core::DateTime AnswerObject::date(const char* name) const {
    const std::string value = text(name);
    if (value.empty()) {
        return {};
    }
    try {
        return parseRfc3339(value);
    } catch (const core::ConversionError&) {
        refuse(name, "uma data e hora RFC 3339");
    }
}

AnswerObject AnswerObject::object(const char* name) const {
    static const json empty = json::object();
    const json* value = find(name);
    return AnswerObject(value == nullptr ? empty : *value, pathOf(name));
}

std::vector<AnswerObject> AnswerObject::objects(const char* name) const {
    std::vector<AnswerObject> items;
    const json* value = find(name);
    if (value == nullptr) {
        return items;
    }
    if (!value->is_array()) {
        refuse(name, "uma lista");
    }
    for (size_t i = 0; i < value->size(); ++i) {
        items.emplace_back((*value)[i], pathOf(name) + "[" + std::to_string(i) + "]");
    }
    return items;
}

}  // namespace pix
