// libvorbisenc 1.3.7 loses a block in vorbis_encode_setup_init whenever it
// sets up an encoder for more than two channels, whoever calls it (the test
// fixture's own encoder and libsndfile's Vorbis writer alike): the tests that
// make such streams would otherwise fail on a leak that is not the engine's.
// Only that encoder function is excused; a leak anywhere in decoding still
// shows. Linked into the test programs that write multichannel Vorbis.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_encode_setup_init\n"; }
