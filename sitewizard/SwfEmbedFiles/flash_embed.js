// flash_embed.js: writes the player of a Flash movie into a web page.
//
// Interface (the video pages of the site wizard and the player pages of an
// export call it; keep it as it is):
//
//     <script type="text/javascript" src="flash_embed.js"></script>
//     <script type="text/javascript">flashEmbed("movie.swf", 640, 480);</script>
//
// flashEmbed(movie, width, height) writes, where the call stands, an
// <object> of type "application/x-shockwave-flash" whose data and "movie"
// parameter are `movie`, at `width` x `height` pixels, and inside it the
// <embed> of the same movie and size for browsers that read only that. The
// movie name is a file name or a relative address; width and height are
// whole numbers of pixels. Nothing else is written or loaded.
function flashEmbed(movie, width, height) {
    function attribute(text) {
        return String(text)
            .replace(/&/g, "&amp;")
            .replace(/"/g, "&quot;")
            .replace(/'/g, "&#39;")
            .replace(/</g, "&lt;")
            .replace(/>/g, "&gt;");
    }
    function pixels(value) {
        var number = parseInt(value, 10);
        return isNaN(number) || number < 0 ? 0 : number;
    }
    var name = attribute(movie);
    var size = ' width="' + pixels(width) + '" height="' + pixels(height) + '"';
    document.write(
        '<object type="application/x-shockwave-flash" data="' + name + '"' + size + '>' +
        '<param name="movie" value="' + name + '">' +
        '<param name="quality" value="high">' +
        '<embed type="application/x-shockwave-flash" src="' + name + '"' + size + ' quality="high">' +
        '</object>');
}
