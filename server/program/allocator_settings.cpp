// jemalloc reads these settings when it starts. Pages freed go back to the
// system after a second rather than ten, returned by a thread of jemalloc's
// own, and two arenas instead of four per core serve the server's few
// threads: less memory under load for the same work (bench/RESULTS.md).
extern "C" {
const char* malloc_conf = "background_thread:true,dirty_decay_ms:1000,muzzy_decay_ms:0,narenas:2";
}
