#pragma once
// Plans the definition statements (CREATE TABLE and INDEX, DROP, ALTER TABLE)
// as the storage engine's steps: Jet types kept as declared types, indexes
// named "<table>~<name>" since the storage engine shares one namespace,
// counters as triggers, and the ALTER TABLE forms the storage engine lacks
// as a rebuild of the table that keeps its rows, indexes and counters.
// Internal to the database layer.
#include "platform/jet/JetSql.h"

class JetEmitter;
class JetParser;

class JetDdlPlanner {
public:
    // Each reads the statement on from after its first word.
    static JetPlan Create(JetParser& p, JetEmitter& em);
    static JetPlan Drop(JetParser& p, JetEmitter& em);
    static JetPlan Alter(JetParser& p, JetEmitter& em);
};
