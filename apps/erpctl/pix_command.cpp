// erpctl pix: builds BR Code payloads and takes them apart, for support staff checking what a
// customer's banking app receives.

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "apps/erpctl/commands.h"
#include "platform/core/errors.h"
#include "platform/pix/brcode.h"
#include "platform/pix/pix_client.h"
#include "platform/pix/psp.h"

// Printed for every usage error of the command.
const char* const kPixUsage =
    "usage: erpctl pix brcode static --key K --name N --city C [--cep Z] [--amount V]"
    " [--txid T] [--info I]\n"
    "       erpctl pix brcode dynamic --url U --name N --city C [--cep Z] [--amount V]"
    " [--txid T]\n"
    "       erpctl pix decode PAYLOAD\n";

namespace {

// "--name value" pairs; nullopt when an option is unknown or has no value.
std::optional<std::map<std::string, std::string>> parseOptions(
    const CommandArgs& args, size_t first, std::initializer_list<const char*> allowed) {
    std::map<std::string, std::string> options;
    // Reads name/value pairs from `first` onward; an unpaired last name or an unknown name gives
    // nullopt, and a repeated name keeps its last value.
    for (size_t i = first; i < args.size(); i += 2) {
        const std::string& name = args[i];
        const bool known =
            std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return name == a; });
        if (!known || i + 1 >= args.size()) {
            return std::nullopt;
        }
        options[name] = args[i + 1];
    }
    return options;
}

double parseAmount(std::string text) {
    // Accepts a decimal comma: "12,50" is read as "12.50".
    std::replace(text.begin(), text.end(), ',', '.');
    return pix::amountToDouble(pix::parseAmountText(text));
}

void fillReceiver(pix::PixClient& client, std::map<std::string, std::string>& options) {
    client.recebedor().setNome(options["--name"]);
    client.recebedor().setCidade(options["--city"]);
    // Indexing the map inserts an empty value, so a missing --cep sets an empty CEP.
    client.recebedor().setCEP(options["--cep"]);
}

int buildBRCode(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    // args[1] exists because runPixCommand sends only two or more arguments here.
    const bool isStatic = args[1] == "static";
    if (!isStatic && args[1] != "dynamic") {
        err << kPixUsage;
        return 2;
    }
    auto options =
        isStatic
            ? parseOptions(args, 2,
                           {"--key", "--name", "--city", "--cep", "--amount", "--txid", "--info"})
            : parseOptions(args, 2, {"--url", "--name", "--city", "--cep", "--amount", "--txid"});
    const char* target = isStatic ? "--key" : "--url";
    // A static code needs --key, a dynamic one --url; both need --name and --city.
    if (!options || !options->count(target) || !options->count("--name") ||
        !options->count("--city")) {
        err << kPixUsage;
        return 2;
    }
    pix::PixClient client("erpctl");
    fillReceiver(client, *options);
    // 0 is passed when --amount is absent.
    const double amount = options->count("--amount") ? parseAmount((*options)["--amount"]) : 0;
    if (isStatic) {
        pix::Psp psp("erpctl");
        // The client keeps a pointer to `psp`, which lives until the end of this branch, past the
        // generation call.
        client.setPSP(&psp);
        psp.setChavePIX((*options)["--key"]);
        // A missing --info or --txid is passed as an empty string.
        out << client.GerarQRCodeEstatico((*options)["--info"], (*options)["--txid"], amount)
            << "\n";
    } else {
        out << client.GerarQRCodeDinamico((*options)["--url"], (*options)["--txid"], amount)
            << "\n";
    }
    return 0;
}

void printFields(const std::vector<pix::EmvField>& fields, int depth, std::ostream& out) {
    for (const pix::EmvField& field : fields) {
        // Two spaces of indent per level of nesting; lengths under 10 get a leading zero, so a
        // 7-character value prints "07".
        out << std::string(static_cast<size_t>(depth) * 2, ' ') << field.id << " "
            << (field.value.size() < 10 ? "0" : "") << field.value.size() << " " << field.value
            << "\n";
        printFields(field.children, depth + 1, out);
    }
}

bool endsWithCrcField(const std::string& payload) {
    // True when the last eight characters are field 63 with length 04 followed by its four digits.
    return payload.size() >= 8 && payload.compare(payload.size() - 8, 4, "6304") == 0;
}

int decode(const std::string& payload, std::ostream& out) {
    // An empty payload is an error rather than a listing of no fields.
    if (payload.empty()) {
        throw core::ConversionError("BR Code vazio");
    }
    // The fields are printed before the CRC verdict, whatever the verdict turns out to be.
    printFields(pix::parseEmv(payload), 0, out);
    if (pix::crcMatches(payload)) {
        out << "CRC: OK\n";
        return 0;
    }
    if (!endsWithCrcField(payload)) {
        out << "CRC: AUSENTE (o payload deve terminar no campo 63, de 4 digitos)\n";
        return 1;
    }
    char expected[5];
    // The expected CRC is taken over everything but the last four characters and printed as four
    // uppercase hex digits; the fifth byte holds the terminator.
    std::snprintf(expected, sizeof expected, "%04X",
                  pix::crc16Ccitt(std::string_view(payload).substr(0, payload.size() - 4)));
    out << "CRC: INVALIDO (esperado " << expected << ")\n";
    return 1;
}

}  // namespace

int runPixCommand(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    // brcode needs at least its kind; decode takes exactly one payload.
    if (args.size() >= 2 && args[0] == "brcode") {
        return buildBRCode(args, out, err);
    }
    if (args.size() == 2 && args[0] == "decode") {
        return decode(args[1], out);
    }
    err << kPixUsage;
    return 2;
}
