#pragma once
// The device's side of the TCP text telegrams: one connection on 127.0.0.1 that takes one
// request telegram at a time (fields closed by ESC, ended by a "BLK " field or a pause) and writes
// its answer. The answer comes from a small device model, or from a test's own responder
// (to send damaged telegrams, pieces with NUL bytes, or nothing at all).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/simdevice/SimLine.h"
#include "tools/simdevice/SimTables.h"

class SimTcpText {
 public:
  static constexpr char ESC = 0x1B;
  using Fields = std::vector<std::string>;
  // Pieces of an answer, each written on its own; an empty list closes the connection.
  using Pieces = std::vector<std::string>;

  // Listens on 127.0.0.1 on the given port (0: a free one); port() is 0 when that failed.
  explicit SimTcpText(uint16_t port = 0);
  ~SimTcpText();
  uint16_t port() const { return port_; }

  // The device model: program identity, attribute lists and records per table, the result
  // (QUIT number, ELEV number and texts) and keep-alive frames before a fetch's blocks.
  uint16_t version = 4, revision = 44;
  uint8_t flags = 0;
  uint32_t date = 1700000000;
  std::string progno = "SIM-4711", kund = "Testmarkt Nord", sond = "Ausgabe 3";
  uint16_t ldbv = 0, ldbr = 0;
  uint32_t ibdt = 0;
  // "WARE  ": the value as two words (WRSO high, WRIS low), or a list of bytes (WLIS).
  uint32_t wareHigh = 0, wareLow = 0;
  std::string wareList;
  // The login's password (PTXT); empty takes every login. A wrong one is refused with
  // loginQuit and an ELEV of loginElev.
  std::string password;
  uint32_t loginQuit = 52011, loginElev = 30;
  std::map<std::string, std::vector<std::string>> attributes;       // table -> "SYMB;len;min;max;typ;key;opt"
  std::map<std::string, std::vector<Fields>> records;                // table -> records of "SYMBvalue"
  uint32_t quit = 0;
  uint32_t elev = 0;
  std::string elevText, etext;
  int dummies = 0;  // keep-alive frames before a fetch's blocks and before the answer to L
  bool hangUp = false;  // close the connection after the first answer

  // Tables served for K, H and S/R: attribute list, records as blocks, records received.
  void setTable(const std::string& name, const sim::SimTable& t);
  sim::SimTable table(const std::string& name);
  // The device's error answer (QUIT number, ELEV level times ten) to every H and S of this table.
  void failTable(const std::string& name, uint32_t quit, uint32_t elev, const std::string& text);
  // The first fetch of this table stops after the given block with the device's error
  // number (52050: send it again, ELEV elev) in a telegram marked with that block; every later
  // fetch starts again at that block.
  void repeatBlock(const std::string& name, int block, uint32_t quit = 52050, uint32_t elev = 30);
  // The commands received with L ("DELALL" empties the table), in order.
  std::vector<std::string> commands();
  // Connections accepted so far.
  int connections();

  // Replaces the model for the answers; called on the server's thread.
  std::function<Pieces(const Fields& request)> responder;

  // Every request as received, fields without their ESC.
  std::vector<Fields> requests();

  // One telegram from fields, each closed by ESC.
  static std::string telegram(const Fields& f);

 private:
  void serve();
  bool converse();
  Pieces model(const Fields& req);
  bool table_answer(const Fields& req, char letter, Pieces* out);
  std::string result_fields() const;

  sim::SimLine line_;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::vector<Fields> requests_;
  std::map<std::string, sim::SimTable> tables_;
  struct Failure {
    uint32_t quit, elev;
    std::string text;
  };
  std::map<std::string, Failure> failures_;
  struct Repeat {
    int block;
    uint32_t quit, elev;
    bool failed;
  };
  std::map<std::string, Repeat> repeats_;
  std::vector<std::string> commands_;
  Pieces command_answer(const Fields& req, const std::string& head);
  std::string identity_fields() const;
  int connections_ = 0;
  std::thread thread_;
};
