// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#include "mirel-validate/TurtleVocabulary.h"

#include "text/NumberText.h"

#include <lv2/core/lv2.h>
#include <serd/serd.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace mirel::validate {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRdfType = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type";
constexpr const char* kRdfsRange = "http://www.w3.org/2000/01/rdf-schema#range";
constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema#";
constexpr const char* kNumberTypes[] = {"integer", "decimal", "float", "double", "int", "nonNegativeInteger",
                                        "positiveInteger", "unsignedInt", "long"};
constexpr const char* kVocabularyClasses[] = {LV2_CORE__Specification,
                                              "http://www.w3.org/2002/07/owl#Ontology"};
constexpr const char* kStandardFolders[] = {"/usr/lib/lv2", "/usr/local/lib/lv2"};
/// LV2's own terms: undefined ones are errors even where that part of LV2 is not installed.
constexpr const char* kLV2Namespace = "http://lv2plug.in/ns/";
constexpr const char* kBlankPrefix = "_:";

struct Reading {
    SerdEnv* env;
    TurtleFile file;
};

std::string text(const SerdNode* node) { return std::string(reinterpret_cast<const char*>(node->buf), node->n_bytes); }

std::string expanded(const SerdEnv* env, const SerdNode* node) {
    if (node->type == SERD_BLANK) return "_:" + text(node);
    if (node->type == SERD_LITERAL) return text(node);
    SerdNode full = serd_env_expand_node(env, node);
    if (full.buf == nullptr) return text(node);
    std::string result = text(&full);
    serd_node_free(&full);
    return result;
}

SerdStatus onBase(void* handle, const SerdNode* uri) {
    return serd_env_set_base_uri(static_cast<Reading*>(handle)->env, uri);
}

SerdStatus onPrefix(void* handle, const SerdNode* name, const SerdNode* uri) {
    return serd_env_set_prefix(static_cast<Reading*>(handle)->env, name, uri);
}

SerdStatus onStatement(void* handle, SerdStatementFlags, const SerdNode*, const SerdNode* subject,
                       const SerdNode* predicate, const SerdNode* object, const SerdNode*, const SerdNode*) {
    auto& reading = *static_cast<Reading*>(handle);
    reading.file.triples.push_back({expanded(reading.env, subject), expanded(reading.env, predicate),
                                    expanded(reading.env, object), object->type == SERD_LITERAL});
    return SERD_SUCCESS;
}

SerdStatus onError(void* handle, const SerdError* error) {
    char message[512];
    va_list arguments;
    va_copy(arguments, *error->args);
    std::vsnprintf(message, sizeof message, error->fmt, arguments);
    va_end(arguments);
    std::string line = fs::path(reinterpret_cast<const char*>(error->filename)).filename().string() + ":" +
                       std::to_string(error->line) + ": " + message;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    static_cast<Reading*>(handle)->file.errors.push_back(line);
    return SERD_SUCCESS;
}

std::vector<std::string> lv2Folders() {
    std::vector<std::string> folders;
    if (const char* path = std::getenv("LV2_PATH")) {
        std::stringstream list(path);
        for (std::string folder; std::getline(list, folder, ':');) {
            if (!folder.empty()) folders.push_back(folder);
        }
    }
    folders.insert(folders.end(), std::begin(kStandardFolders), std::end(kStandardFolders));
    return folders;
}

bool declaresVocabulary(const TurtleFile& manifest) {
    for (const Triple& triple : manifest.triples) {
        if (triple.predicate != kRdfType) continue;
        for (const char* vocabularyClass : kVocabularyClasses) {
            if (triple.object == vocabularyClass) return true;
        }
    }
    return false;
}

bool isNumber(const std::string& literal) { return tools::parseFiniteNumber(literal).has_value(); }

/// "http://example.org/ns#term" belongs to "http://example.org/ns#" (the last '#' or '/').
std::string namespaceOf(const std::string& uri) {
    const size_t cut = uri.find_last_of("#/");
    return cut == std::string::npos ? uri : uri.substr(0, cut + 1);
}

/// How a problem names a subject: a blank node (a port, an inline unit) by its symbol or
/// label, as a reader finds it in the file, never by the parser's blank-node id.
std::string subjectName(const std::string& subject, const std::vector<Triple>& triples) {
    if (!subject.starts_with(kBlankPrefix)) return subject;
    for (const char* naming : {LV2_CORE__symbol, "http://www.w3.org/2000/01/rdf-schema#label", LV2_CORE__name}) {
        for (const Triple& triple : triples) {
            if (triple.subject == subject && triple.predicate == naming) return "\"" + triple.object + "\"";
        }
    }
    return "a node without a symbol or name";
}

} // namespace

TurtleFile parseTurtle(const std::string& path) {
    const std::string uri = "file://" + fs::absolute(path).string();
    SerdNode base = serd_node_from_string(SERD_URI, reinterpret_cast<const uint8_t*>(uri.c_str()));
    Reading reading{serd_env_new(&base), {}};
    SerdReader* reader = serd_reader_new(SERD_TURTLE, &reading, nullptr, onBase, onPrefix, onStatement, nullptr);
    serd_reader_set_error_sink(reader, onError, &reading);
    const SerdStatus status = serd_reader_read_file(reader, reinterpret_cast<const uint8_t*>(uri.c_str()));
    if (status != SERD_SUCCESS && reading.file.errors.empty()) {
        reading.file.errors.push_back(fs::path(path).filename().string() + ": " +
                                      reinterpret_cast<const char*>(serd_strerror(status)));
    }
    serd_reader_free(reader);
    serd_env_free(reading.env);
    return reading.file;
}

TurtleVocabulary TurtleVocabulary::installed() {
    TurtleVocabulary vocabulary;
    std::error_code error;
    for (const std::string& folder : lv2Folders()) {
        for (const auto& bundle : fs::directory_iterator(folder, error)) {
            const fs::path manifest = bundle.path() / "manifest.ttl";
            if (!fs::exists(manifest, error) || !declaresVocabulary(parseTurtle(manifest.string()))) continue;
            for (const auto& file : fs::directory_iterator(bundle.path(), error)) {
                if (file.path().extension() == ".ttl") vocabulary.add(parseTurtle(file.path().string()).triples);
            }
        }
    }
    return vocabulary;
}

void TurtleVocabulary::add(const std::vector<Triple>& triples) {
    for (const Triple& triple : triples) {
        if (triple.predicate == kRdfType) {
            mDefined.insert(triple.subject);
            if (!triple.subject.starts_with(kBlankPrefix)) mNamespaces.insert(namespaceOf(triple.subject));
        }
        if (triple.predicate != kRdfsRange) continue;
        for (const char* type : kNumberTypes) {
            if (triple.object == std::string(kXsd) + type) mNumericProperties.insert(triple.subject);
        }
    }
}

TurtleProblem TurtleVocabulary::undefined(const std::string& kind, const std::string& uri) const {
    const std::string space = namespaceOf(uri);
    if (uri.starts_with(kLV2Namespace) || mNamespaces.contains(space)) return {"undefined " + kind + " <" + uri + ">", false};
    return {kind + " <" + uri + "> of a vocabulary that is not installed (" + space + ")", true};
}

std::vector<TurtleProblem> TurtleVocabulary::problems(const std::vector<Triple>& triples) const {
    std::vector<TurtleProblem> found;
    std::set<std::string> reported;
    const auto report = [&](const std::string& key, TurtleProblem problem) {
        if (reported.insert(key).second) found.push_back(std::move(problem));
    };
    for (const Triple& triple : triples) {
        if (!mDefined.contains(triple.predicate)) report(triple.predicate, undefined("property", triple.predicate));
        if (triple.predicate == kRdfType && !triple.objectIsLiteral && !mDefined.contains(triple.object)) {
            report(triple.object, undefined("class", triple.object));
        }
        if (mNumericProperties.contains(triple.predicate) && !(triple.objectIsLiteral && isNumber(triple.object))) {
            report(triple.subject + " " + triple.predicate,
                   {"<" + triple.predicate + "> of " + subjectName(triple.subject, triples) +
                        " is not a number: " + triple.object, false});
        }
    }
    return found;
}

} // namespace mirel::validate
