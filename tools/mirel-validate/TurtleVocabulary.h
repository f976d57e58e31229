// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirel developers
#pragma once

// The checks lv2_validate makes, in process: a bundle's Turtle parses, and every property and
// class it uses is defined by the installed LV2 vocabularies and schemas (or by the bundle
// itself), with numbers where a property's range is a number type. RDF is open-world: a term
// of a vocabulary that is not installed here (a vendor's own) is only worth a warning; an
// undefined term of an installed vocabulary or of LV2's own vocabularies is an error.

#include <set>
#include <string>
#include <vector>

namespace mirel::validate {

struct Triple {
    std::string subject, predicate, object;
    bool objectIsLiteral = false;
};

struct TurtleFile {
    std::vector<Triple> triples;
    std::vector<std::string> errors; // "file:line: message"
};

/// Parses one Turtle file given by path, resolving names against its own URI.
TurtleFile parseTurtle(const std::string& path);

struct TurtleProblem {
    std::string text;
    bool warning = false; // a term of a vocabulary that is not installed
};

class TurtleVocabulary {
public:
    /// The vocabularies and schemas in the LV2 folders (LV2_PATH, else the standard ones).
    static TurtleVocabulary installed();

    void add(const std::vector<Triple>& triples);
    /// Every problem of `triples` against the vocabulary (each term once).
    std::vector<TurtleProblem> problems(const std::vector<Triple>& triples) const;
    /// Whether the vocabulary describes `uri` (gives it a type).
    bool defines(const std::string& uri) const { return mDefined.contains(uri); }

private:
    /// An undefined term of this vocabulary: an error, or a warning for a foreign one.
    TurtleProblem undefined(const std::string& kind, const std::string& uri) const;

    std::set<std::string> mDefined;
    std::set<std::string> mNamespaces; // of every defined term
    std::set<std::string> mNumericProperties;
};

} // namespace mirel::validate
